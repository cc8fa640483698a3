#pragma once

#include "frame/MonoSingletonT.h"

// Pools of pooled screen objects, characters and effects. The entry points start-up, scene
// changes and the restart path call; the pools themselves come with the resources work.
class ObjectManager : public MonoSingletonT<ObjectManager> {
public:
    void Init();
    void Reset();
    void ChangeGameScene();
};
