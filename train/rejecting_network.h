#pragma once

#include "caffe/caffe_writer.h"

namespace readout::train {

// A network that reads every input as "no character": split votes then keep the first cut, and no candidate is
// accepted. For harvests and measurements that decide everything else themselves.
caffe::Network rejectingNetwork();

}  // namespace readout::train
