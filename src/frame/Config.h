#pragma once

#include "frame/MonoSingletonT.h"

// Scene-attached marker object that carries no data of its own.
class Config : public MonoSingletonT<Config> {};
