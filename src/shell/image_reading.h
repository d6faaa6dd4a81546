#pragma once

namespace korbix {

class CodePage;

// How the start-up prepares the reading of disc images, before the first image is opened.

/// Cue sheets that are not UTF-8 were most likely written in the code page of the system the rips
/// come from, which is the library's when that is a single-byte one; otherwise windows-1252, the
/// most common ripper's page.
void readSheetsInCodePageOf(const CodePage& library);

}  // namespace korbix
