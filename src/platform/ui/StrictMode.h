#pragma once

#include <string>

class GameObject;

// Whether a missing element that a controller looks up is a fault. In play it is a log line and
// the controller goes on without it; in strict mode (the template contract tests) it throws
// MissingElementError, so the test names the template and the path.
class StrictMode {
public:
    static bool enabled();
    static void SetEnabled(bool enabled);

    // Strict mode for the lifetime of the scope.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool m_previous;
    };

    // Reports that `root` has no `what` at `path`: logs, and throws in strict mode.
    static void ReportMissing(const GameObject* root, const std::string& path, const std::string& what);
};
