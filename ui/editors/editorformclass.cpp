/*
 * Anchors the abstract form-class description: its virtual destructor is defined here.
 */
#include "ui/editors/editorformclass.h"

TDovEditorFormClass::~TDovEditorFormClass() = default;
