#pragma once
// No versions.
