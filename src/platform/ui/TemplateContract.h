#pragma once

#include <string>
#include <vector>

// The contract between templates and the controllers that look their parts up: every template
// under a folder of the assets loads and instantiates without an error, and its controller (the
// class registered under the template's name) finds every element it asks for in strict mode.
class TemplateContract {
public:
    struct Failure {
        // "UI/Prefab/Popup/UIPopupConfirm"
        std::string path;
        std::string message;
    };

    // Checks every template under <assets>/<folder>; a folder that does not exist has none.
    static std::vector<Failure> CheckFolder(const std::string& folder);
    // Instantiates one template in strict mode with its controller, runs one frame so the
    // controller starts, and destroys it again.
    static std::vector<Failure> CheckTemplate(const std::string& path);
    // The registered controllers whose template is not under <assets>/<folder>.
    static std::vector<std::string> ControllersWithoutTemplate(const std::string& folder);

private:
    static std::vector<std::string> TemplatePaths(const std::string& folder);
};
