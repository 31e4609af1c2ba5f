#pragma once
// The Delete command: every selected item goes, as one entry of the history.

// Detaches selected images and the files of selected W/T/R objects, deletes the other selected
// objects and parts, then empties the selection and redraws. Nothing for an empty selection.
void DeleteSelection();
