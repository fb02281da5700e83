#pragma once
// The record: docs/save-format.md, "Widget".
// The record: docs/save-format.md, "Gadget".
