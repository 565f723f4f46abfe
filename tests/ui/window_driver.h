#pragma once
// Helpers for window tests (filled in with the window).
