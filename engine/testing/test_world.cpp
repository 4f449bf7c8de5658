// The test world lands with the engine core.
