#pragma once
// SDL unloads the GL driver with the last GL window. The driver's allocations then live in
// memory no loaded library points to any more, and the leak checker reports them; a
// driver loaded again costs its start-up once more. Called after a GL window was made,
// this keeps every GL library loaded so far for the rest of the process.
namespace platform::window {

void KeepGlDriverLoaded();

}  // namespace platform::window
