#pragma once

#include <string>

#include "frame/SingletonT.h"

// Owner of the game's data tables.
class TableManager : public SingletonT<TableManager> {
public:
    void Init();
    void Reset();
    std::string GetText(int id) const;

private:
    friend class SingletonT<TableManager>;
    TableManager() = default;
};
