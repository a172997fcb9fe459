/*
 * Gathers the bytes written between an open and a close into one string, and takes status answers
 * from a queue first.
 */
#include "support/virtual_printer.h"

namespace vpc {

uint8_t VirtualPrinter::Status() {
  ++statusReads;
  if (answers.empty()) return status;
  uint8_t s = answers.front();
  answers.pop_front();
  return s;
}

void VirtualPrinter::Open() {
  // Opening twice files the first job instead of losing it.
  if (open) Close();
  open = true;
  current_.clear();
}

void VirtualPrinter::Write(std::string_view bytes) {
  if (open)
    current_.append(bytes);
  else
    strayBytes.append(bytes);
}

void VirtualPrinter::Close() {
  if (!open) return;
  open = false;
  closed.push_back(current_);
  current_.clear();
}

}  // namespace vpc
