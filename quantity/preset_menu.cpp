// Preset quantities of the quantity menu.
