#pragma once

// Told when its object becomes the selected one (text entry focus).
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
