/*
 * Checks, before anything is rendered, that each destination can be written: the folder exists and
 * is writable, and no folder or unforced read-only file stands in the way. PendingFiles keeps one
 * juce::TemporaryFile per destination in add order. commit moves each temporary onto its target,
 * and discard or the destructor deletes whatever was not moved.
 */
#include "Destinations.h"

#include <sys/stat.h>
#include <unistd.h>

juce::String checkDestination (const juce::String& role, const juce::File& file, bool force)
{
    const auto name = "the " + role + " '" + file.getFullPathName() + "'";
    if (file.isDirectory())
        return name + " is an existing folder; name a file (in it, or elsewhere)";
    const auto folder = file.getParentDirectory();
    if (! folder.exists())
        return name + " cannot be written: the folder '" + folder.getFullPathName() + "' does not exist";
    if (! folder.isDirectory())
        return name + " cannot be written: '" + folder.getFullPathName() + "' is not a folder";
    // The file is replaced by renaming a new one onto it, which needs the folder's permission.
    if (::access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
        return name + " cannot be written: no permission to create files in '" + folder.getFullPathName() + "'";
    struct stat info {};
    // A file counts as read-only only when it exists and has no write bit for user, group or
    // others; --force skips this test.
    if (! force && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0
        && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return name + " exists and is read-only; --force replaces it";
    return {};
}

PendingFiles::~PendingFiles() { discard(); }

juce::File PendingFiles::add (const juce::File& destination)
{
    files.push_back (std::make_unique<juce::TemporaryFile> (destination));
    return files.back()->getFile();
}

juce::String PendingFiles::commit()
{
    // Stops at the first failed move. Targets moved before it stay replaced, and the remaining
    // temporaries stay in `files` until discard or destruction deletes them.
    for (auto& f : files)
        if (! f->overwriteTargetFileWithTemporary())
            return "cannot move the finished file into place as '" + f->getTargetFile().getFullPathName() + "'";
    files.clear();
    return {};
}

void PendingFiles::discard() { files.clear(); }
