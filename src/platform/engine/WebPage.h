#pragma once

#include <string>

// Opens a web page (the terms, the store page) in the system's browser.
class WebPage {
public:
    // Only http and https addresses without blanks or control characters are opened; anything
    // else is logged and refused. Without a window (headless runs) the page is only logged.
    static bool Open(const std::string& url);
};
