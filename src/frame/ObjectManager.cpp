#include "frame/ObjectManager.h"

void ObjectManager::Init() {}
void ObjectManager::Reset() {}
void ObjectManager::ChangeGameScene() {}
