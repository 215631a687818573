/*
 * Encodes bands either straight into the channel or ahead of time, where prepare fills a buffer
 * without touching the channel and bandPrepared sends it later.
 */
#include "print/output/printer_sink.h"

#include "print/output/band_encoder.h"

namespace qorda {

void PrinterSink::send(const std::string& bytes) {
  if (channel_) channel_->send(bytes);
}

std::string PrinterSink::beginPage(const Page& page) {
  // Kept for endPage, which is not given the page.
  eject_ = page.anotherPageFollows;
  send(printer_.bit);
  return "";
}

void PrinterSink::band(const BandBuffer& band, const BandState& bands) {
  if (channel_) EncodeBand(*channel_, printer_, band, bands, settings_, encoderPath);
}

bool PrinterSink::prepare(const BandBuffer& band, const BandState& bands,
                          EncodedBand& prepared) const {
  return EncodeBandAhead(prepared, printer_, band, bands, settings_, encoderPath);
}

void PrinterSink::bandPrepared(const EncodedBand& prepared, const BandState& /*bands*/) {
  if (channel_) SendEncodedBand(*channel_, prepared);
}

std::string PrinterSink::endPage(bool completed) {
  if (!completed) return "";
  // The eject must precede the end string; with both conditions true it is still sent once.
  if (settings_.lineFeed || eject_) send(printer_.ffeed);
  send(printer_.normal);
  return "";
}

}  // namespace qorda
