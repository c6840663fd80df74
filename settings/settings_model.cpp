// The settings model: every setting with its kind, items and default.
