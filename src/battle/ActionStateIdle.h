#pragma once

#include "battle/ActionStateBase.h"

// Standing ready; the gauges fill only while both fighters stand ready or stunned.
class ActionStateIdle : public ActionStateBase {
public:
    void OnUpdate(float fDelta) override;
};
