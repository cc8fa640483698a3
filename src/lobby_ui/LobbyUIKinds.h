#pragma once

// Registers what the UI templates need from the game: the widget behaviours as component kinds
// (OnClickButton, OnPopupEnable, ScrollEvent, UIAutoScale, Rotate, RotationObject) and the screen
// and popup controllers under their templates' names. Safe to call more than once.
void RegisterLobbyUIKinds();
