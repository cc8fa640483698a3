#include "account/UserManager.h"

void UserManager::Init() {}
void UserManager::Reset() {}
void UserManager::OnUpdate() {}
