#pragma once

#include "frame/SingletonT.h"

// The cloud store of the user's documents. Start-up and quit entry points.
class DBManager : public SingletonT<DBManager> {
public:
    void Init();
    void ApplicationQuit();

private:
    friend class SingletonT<DBManager>;
    DBManager() = default;
};
