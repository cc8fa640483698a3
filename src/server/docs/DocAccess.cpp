#include "server/docs/DocAccess.h"

namespace {

bool IsOwnDocument(const std::string& uid, const DocPath& path) {
    return !uid.empty() && path.collection == "User" &&
           (path.document == uid || path.document == uid + "DeviceID");
}

}  // namespace

bool DocAccess::CanRead(const std::string& uid, const DocPath& path) {
    const bool versionGate = path.collection == "1.Login" && path.document == "Data";
    // The gate is read before signing in: the title screen checks the version first.
    return IsOwnDocument(uid, path) || versionGate;
}

bool DocAccess::CanWrite(const std::string& uid, const DocPath& path) {
    return IsOwnDocument(uid, path);
}
