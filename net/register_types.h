#pragma once

/// Registers the component types of the network client (idempotent).
void RegisterNetTypes();
