// `sparkduel-core-check TABLE_FOLDER`: the core library on its own, linked with nothing of the game,
// loads a table folder into a table set of its own and prints what it holds. Exits 0 only when
// every table loaded.
#include <iostream>
#include <string>

#include "tables/TableManager.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sparkduel-core-check TABLE_FOLDER\n";
        return 2;
    }
    TableManager tables;
    if (!tables.Load(argv[1], LANGUAGE_TYPE::KOR)) {
        return 1;
    }
    for (const std::string& line : tables.Summary()) {
        std::cout << line << "\n";
    }
    return 0;
}
