#pragma once

// Size of the drawable screen in pixels. The window sets it; headless runs keep the phone size.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
};
