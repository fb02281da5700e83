#pragma once
// Makes the parts core build the controls of this folder for their view types.
namespace parts::controls {

// Installs the view maker of every control this build has; idempotent.
void InstallControlViews();
// Takes them away again (parts of those types can no longer be made).
void RemoveControlViews();

}  // namespace parts::controls
