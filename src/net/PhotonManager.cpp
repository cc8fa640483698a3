#include "net/PhotonManager.h"

void PhotonManager::Init() {}
void PhotonManager::Reset() {}
