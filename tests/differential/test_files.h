// The files the differential program reads: a fixed list of BMP test files
// and files of the PNG test suite (beside the BMP folder) that both targets
// see, and map files, PNG files with tRNS chunks in and out of place (plus a
// folder, a FIFO and hostile BMP files) that the program writes into its
// work folder before the first seed.
// The log names a file by its token ("g/pal8.bmp", "work:map_a.bin"), never
// by its path, so that logs of different checkouts compare.
#pragma once

#include <string>
#include <vector>

namespace zdiff {

struct FileRef {
  std::string token;
  std::string path;
};

class TestFiles {
 public:
  TestFiles(std::string bmpDir, std::string workDir)
      : bmpDir_(std::move(bmpDir)), workDir_(std::move(workDir)) {}

  // Writes the map files and the hostile BMP files, and makes the folder and (on
  // Linux, when `wantFifo`) the FIFO. A Windows program cannot make a FIFO:
  // whoever starts it makes work/fifo.map with mkfifo beforehand. False, with
  // a message, when something cannot be made.
  bool prepare(bool wantFifo, std::string& error) const;

  // The BMP files pxlLoad and pxlReload are given, among them four whose
  // pixel data is shorter than their headers say; `platformCrashers` adds
  // the BMP whose pixel offset lies past its end (Wine's LoadImageA crashes
  // on it).
  std::vector<FileRef> bmpFiles(bool platformCrashers) const;
  // The BMP files and the PNG files that pxlLoadImage is given.
  std::vector<FileRef> imageFiles(bool platformCrashers) const;
  // The map files tmlLoadMapData is given.
  std::vector<FileRef> mapFiles() const;
  // What both are given now and then with --surprising: a folder and a FIFO
  // with no writer.
  std::vector<FileRef> notRegularFiles() const;
  // A map of 0 x 0 cells.
  FileRef emptyMap() const { return work("map_zero.bin"); }

 private:
  std::string bmpDir_, workDir_;
  FileRef bmp(const char* name) const { return {name, bmpDir_ + "/" + name}; }
  FileRef png(const char* name) const { return {std::string("png:") + name, bmpDir_ + "/../png/" + name}; }
  FileRef work(const char* name) const { return {std::string("work:") + name, workDir_ + "/" + name}; }
};

}  // namespace zdiff
