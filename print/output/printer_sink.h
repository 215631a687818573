// The printer stream as a band sink: the printer's start string before the
// first band, each band in the printer's commands, the page eject (with
// LFEED, or when another page of the file follows) and the end string
// after the last.  The bytes go to the channel
// the driver has in force for the current file (the printer, or the file's
// numbered output file); with none, nothing is sent.
#ifndef QORDA_PRINT_OUTPUT_PRINTER_SINK_H_
#define QORDA_PRINT_OUTPUT_PRINTER_SINK_H_

#include <string>

#include "common/output_channel.h"
#include "print/output/band_sink.h"
#include "print/output/printer_def.h"
#include "print/run/run_settings.h"

namespace qorda {

class PrinterSink : public BandSink {
 public:
  // All three are the driver's and outlive the sink; `channel` is read at
  // every call, so the driver may switch it between files.
  PrinterSink(const RunSettings& settings, const PrinterDef& printer, OutputChannel* const& channel)
      : settings_(settings), printer_(printer), channel_(channel) {}

  std::string beginPage(const Page& page) override;
  void band(const BandBuffer& band, const BandState& bands) override;
  // The band's commands, when there is a channel to send them to.
  bool preparesBands() const override { return channel_ != nullptr; }
  bool prepare(const BandBuffer& band, const BandState& bands,
               EncodedBand& prepared) const override;
  void bandPrepared(const EncodedBand& prepared, const BandState& bands) override;
  // A stopped page gets no end strings.
  std::string endPage(bool completed) override;

  // The literal encoding is the fast one's oracle in the checks.
  EncoderPath encoderPath = EncoderPath::kFast;

 private:
  void send(const std::string& bytes);

  const RunSettings& settings_;
  const PrinterDef& printer_;
  OutputChannel* const& channel_;
  bool eject_ = false;  // the page in hand is followed by another
};

}  // namespace qorda

#endif  // QORDA_PRINT_OUTPUT_PRINTER_SINK_H_
