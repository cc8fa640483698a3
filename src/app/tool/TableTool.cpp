// `sparkduel-tool table`: packs plain JSON tables into the shipped cipher files, unpacks them, and
// checks a folder of them the way the game loads it.
#include <iostream>
#include <string>
#include <vector>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/LogCapture.h"
#include "tables/TableCrypto.h"
#include "tables/TableError.h"
#include "tables/TableFile.h"
#include "tables/TableManager.h"
#include "tool/ToolRegistry.h"

namespace {

const char* kUsage = "usage: sparkduel-tool table pack IN.json OUT.txt | unpack IN.txt | check DIR\n";

int Pack(const std::string& in, const std::string& out) {
    auto text = AtomicFile::Read(in);
    if (!text) {
        std::cerr << "sparkduel-tool table pack: " << in << " is missing or cannot be read\n";
        return 1;
    }
    // Only a table the game can read is packed; the text itself is enciphered unchanged.
    TableFile::Parse(in, *text);
    std::string error;
    if (!AtomicFile::Write(out, TableCrypto::Encrypt(*text), &error)) {
        std::cerr << "sparkduel-tool table pack: " << error << "\n";
        return 1;
    }
    return 0;
}

int Unpack(const std::string& in) {
    std::cout << TableCrypto::LoadFile(in);
    return 0;
}

// Any error logged while loading (a bad value that the game would only log) fails the check. The
// texts are read in Korean; the English column is checked all the same.
int Check(const std::string& dir) {
    LogCapture capture;
    if (!TableManager::Instance().Load(dir, LANGUAGE_TYPE::KOR)) {
        return 1;
    }
    for (const std::string& line : TableManager::Instance().Summary()) {
        std::cout << line << "\n";
    }
    size_t errors = capture.Messages(LogLevel::Error).size();
    if (errors > 0) {
        std::cerr << "sparkduel-tool table check: " << dir << ": " << errors << " data errors logged\n";
        return 1;
    }
    return 0;
}

int Run(const std::vector<std::string>& args) {
    try {
        if (args.size() == 3 && args[0] == "pack") {
            return Pack(args[1], args[2]);
        }
        if (args.size() == 2 && args[0] == "unpack") {
            return Unpack(args[1]);
        }
        if (args.size() == 2 && args[0] == "check") {
            return Check(args[1]);
        }
    } catch (const TableError& e) {
        std::cerr << "sparkduel-tool table " << args[0] << ": " << e.what() << "\n";
        return 1;
    }
    std::cerr << kUsage;
    return 2;
}

const ToolRegistry::Entry kTable(
    "table",
    "      pack IN.json OUT.txt   encipher a JSON table into a table file\n"
    "      unpack IN.txt          print the JSON text of a table file\n"
    "      check DIR              load the ten table files of DIR and summarise them\n",
    Run);

}  // namespace
