#pragma once

#include <string>

#include "server/docs/DocPath.h"

// Which documents a signed-in account may touch: its own user document "User/{uid}" and device
// document "User/{uid}DeviceID" (read and write), and the version gate "1.Login/Data" (read, by
// anyone: the game checks its version before it signs in). Nothing else. The account id is the one its
// session signed in with, never one it claims. The operator tool goes to the store directly and is not bound
// by these rules.
class DocAccess {
public:
    static bool CanRead(const std::string& uid, const DocPath& path);
    static bool CanWrite(const std::string& uid, const DocPath& path);
};
