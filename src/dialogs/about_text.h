#pragma once
// What the About box shows, and which static texts the dialogs turn into links.

// "TROVA v." and the version.
extern const char16_t kAboutTitle[];
// The fixed notice of the About box: what the program is, the trademark notice, thanks.
extern const char16_t kAboutNotice[];

// A static text control is a link when its class is "STATIC" (any case: desktop systems answer
// "Static") and its text begins with "http:", "ftp:" or "mailto:" in any case. Both are the
// first units the control gives, zero-terminated.
bool IsHyperlinkText(const char16_t *class_name, const char16_t *text);
