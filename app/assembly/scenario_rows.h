#pragma once
namespace assembly {

// Installs the adventure engine in its row of the component order: created and destroyed
// with the components, its scenario archive opened at engine start-up.
void InstallScenarioEngine();

}  // namespace assembly
