#pragma once

class ComponentRegistry;

// Registers the toolkit's own component kinds (Image, Text, Button, ...) with their template
// settings; docs/templates.md lists them.
void RegisterUIComponentKinds(ComponentRegistry& registry);
