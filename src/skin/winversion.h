#pragma once

// The window system's class as the skinned frame rates it for transparency (see COrvoDlg::WinVer).
// Answers 0 when the query fails, so the caller can try again later.
int QueryWinVersionClass();
