#pragma once
// Screens read taps anywhere (a tap starts the game, launches the runner,
// jumps); a tap on a UI control, such as the speaker button, belongs to
// that control instead.

/// True when this frame's press (the mouse, or any touch that began) went to a
/// UI control: an object with a press or click handler took it in this frame's UI pass.
[[nodiscard]] bool IsPressOnUiControl();
