#pragma once
/// Registers the application's component types (splash, scene switch) and
/// installs the scene switch behind `CompmentHelper::ScenceChange`.
void RegisterAppTypes();
