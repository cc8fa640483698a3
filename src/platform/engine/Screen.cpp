/*
 * Holds the size in two variables, 1080 by 1920 until SetSize replaces them.
 */
#include "platform/engine/Screen.h"

namespace {
int g_width = 1080;
int g_height = 1920;
}  // namespace

int Screen::width() {
    return g_width;
}
int Screen::height() {
    return g_height;
}

void Screen::SetSize(int width, int height) {
    g_width = width;
    g_height = height;
}
