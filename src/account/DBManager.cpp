#include "account/DBManager.h"

void DBManager::Init() {}
void DBManager::ApplicationQuit() {}
