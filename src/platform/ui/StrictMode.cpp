/*
 * Keeps one process-wide flag that decides whether a missing element is only logged or also
 * thrown.
 */
#include "platform/ui/StrictMode.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/MissingElementError.h"

namespace {
bool g_strict = false;
}

bool StrictMode::enabled() {
    return g_strict;
}

void StrictMode::SetEnabled(bool enabled) {
    g_strict = enabled;
}

StrictMode::Scope::Scope() : m_previous(g_strict) {
    g_strict = true;
}

StrictMode::Scope::~Scope() {
    // Puts back the earlier value, not false, so nested scopes leave the outer one strict.
    g_strict = m_previous;
}

void StrictMode::ReportMissing(const GameObject* root, const std::string& path, const std::string& what) {
    std::string message =
        (root ? root->path() : std::string("(no object)")) + " has no " + what + " at \"" + path + "\"";
    // Logged before the throw, so the line remains even if the exception is caught.
    Log::Error("FindChecked: " + message);
    if (g_strict) {
        throw MissingElementError(message);
    }
}
