#pragma once

class QDir;

namespace korbix {

class CodePage;
struct CommandLine;

// How the start-up prepares the reading of disc images, before the working directory changes and
// before the first image is opened.

/// The images named on the command line (--disc1, --disc2, --shelf, and those after the options)
/// are where the shell's current folder says, whatever --dir makes the working directory after:
/// relative ones become absolute against `shellFolder`.
void anchorImagePaths(CommandLine& line, const QDir& shellFolder);

/// Cue sheets that are not UTF-8 were most likely written in the code page of the system the rips
/// come from, which is the library's when that is a single-byte one; otherwise windows-1252, the
/// most common ripper's page.
void readSheetsInCodePageOf(const CodePage& library);

}  // namespace korbix
