/*
 * Trains the finder network and returns it ready for export. Each epoch asks for fresh examples,
 * shuffles them, and takes one optimiser step for each batch on the loss of finderLoss; the
 * network then switches to evaluation mode and is scored on every validation set. After the last
 * epoch the export is made, with outputs for random inputs against which another implementation
 * can be compared. Batch normalisation behaves differently in the two modes, so the switches
 * between them matter.
 */
#include "train_finder.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numeric>

#include "clipped_step.h"
#include "export_check.h"
#include "finder_input.h"
#include "finder_network.h"
#include "finder_validation.h"
#include "learning_rate.h"
#include "random_source.h"

namespace readout::train {

namespace {

constexpr double weightDecay = 1e-4;
constexpr double heightLossWeight = 0.5;
constexpr int warmUpSteps = 100;
constexpr uint64_t orderStream = 61;
// Both sides are multiples of the finder's stride, and the shapes differ from the one in the
// exported input layer. Each area also picks the seed of its input, so two sizes of equal area
// would share a seed.
const std::vector<cv::Size> checkSizes = {{64, 48}, {320, 240}, {512, 288}};

// Stacks one plane of each example into batch x 1 x rows x cols. The batch must not be empty, and
// its planes must be CV_32F, unbroken in memory and as large as the first, because from_blob reads
// plain floats from the Mat's own memory before copy_ takes them over.
torch::Tensor tensorOf(const std::vector<FinderExample>& examples, const std::vector<size_t>& batch,
                       const std::function<const cv::Mat&(const FinderExample&)>& part) {
    const cv::Mat& first = part(examples[batch[0]]);
    torch::Tensor out = torch::empty({static_cast<int64_t>(batch.size()), 1, first.rows, first.cols});
    for (size_t b = 0; b < batch.size(); ++b) {
        const cv::Mat& m = part(examples[batch[b]]);
        out[static_cast<int64_t>(b)][0].copy_(torch::from_blob(const_cast<float*>(m.ptr<float>()), {m.rows, m.cols}));
    }
    return out;
}

torch::Tensor finderLoss(FinderNet& net, const std::vector<FinderExample>& examples, const std::vector<size_t>& batch) {
    // These lambdas name their reference return type because they would otherwise return a
    // temporary Mat, leaving tensorOf with a dangling reference.
    const torch::Tensor out = net->forward(tensorOf(examples, batch, [](const FinderExample& e) -> const cv::Mat& { return e.input; }));
    const torch::Tensor core = tensorOf(examples, batch, [](const FinderExample& e) -> const cv::Mat& { return e.targets.core; });
    const torch::Tensor weight = tensorOf(examples, batch, [](const FinderExample& e) -> const cv::Mat& { return e.targets.weight; });
    const torch::Tensor logHeight =
        tensorOf(examples, batch, [](const FinderExample& e) -> const cv::Mat& { return e.targets.logHeight; });
    const torch::Tensor logits = out.narrow(1, 0, 1), heights = out.narrow(1, 1, 1);
    // Divided by the total weight and not the number of cells, so that ignored cells do not dilute
    // the loss; the clamp covers a batch in which no cell counts.
    const torch::Tensor crossEntropy =
        torch::binary_cross_entropy_with_logits(logits, core, weight, {}, at::Reduction::Sum) / weight.sum().clamp_min(1);
    const torch::Tensor p = torch::sigmoid(logits) * weight;
    // Taken over the whole batch. With 10 core cells, perfect scores give 1 - 21/21 = 0 and all
    // zeros 1 - 1/11 = 0.91; the added ones keep a batch without cores defined. Only p needs the
    // weight, as finderTargets gives core cells weight 1.
    const torch::Tensor dice = 1 - (2 * (p * core).sum() + 1) / (p.sum() + core.sum() + 1);
    // Off the cores logHeight is a mere filler of 0, so the mask keeps it from being learnt as a
    // height.
    const torch::Tensor height =
        (torch::smooth_l1_loss(heights, logHeight, at::Reduction::None) * core).sum() / core.sum().clamp_min(1);
    return crossEntropy + dice + heightLossWeight * height;
}

// The network must be in evaluation mode: NoGradGuard does not stop batch normalisation from using
// and updating batch statistics. The clone is needed because the Mat only wraps memory that out
// frees on return.
cv::Mat outputOf(FinderNet& net, const cv::Mat& input) {
    torch::NoGradGuard noGrad;
    const torch::Tensor x = torch::from_blob(const_cast<float*>(input.ptr<float>()), {1, 1, input.rows, input.cols});
    const torch::Tensor out = net->forward(x).contiguous();
    const int size[] = {1, static_cast<int>(out.size(1)), static_cast<int>(out.size(2)), static_cast<int>(out.size(3))};
    return cv::Mat(4, size, CV_32F, out.data_ptr<float>()).clone();
}

}  // namespace

void logFinderScore(std::ostream& log, const std::string& name, const FinderScore& score) {
    log << "  " << name << ": rows found " << std::fixed << std::setprecision(3) << score.rowsFound
        << ", photos whole " << score.photosWhole << ", stray rows per photo " << score.strayRowsPerPhoto
        << std::defaultfloat;
}

TrainedFinder trainFinder(const EpochExamples& epochExamples, const std::vector<FinderValidationSet>& validation,
                          const FinderOptions& options, std::ostream& log) {
    torch::set_num_threads(options.threads);
    // Must come before the network is made, since its first weights are drawn then.
    torch::manual_seed(options.seed);
    RandomSource random(mixSeed(options.seed, orderStream, 0));
    FinderNet net;
    torch::optim::Adam optimizer(net->parameters(),
                                 torch::optim::AdamOptions(options.learningRate).weight_decay(weightDecay));
    int64_t step = 0, steps = 0;
    for (int epoch = 0; epoch < options.epochs; ++epoch) {
        const std::vector<FinderExample> examples = epochExamples(epoch);
        std::vector<size_t> order(examples.size());
        std::iota(order.begin(), order.end(), 0);
        shuffle(order, random);
        // Rounded up: 100 examples in batches of 16 make 7, the last of 4.
        const int64_t batches = static_cast<int64_t>((order.size() + options.batchSize - 1) / options.batchSize);
        // The length of the learning rate's schedule is fixed by the first epoch that has
        // examples, so later epochs should bring as many.
        if (steps == 0) steps = batches * options.epochs;
        net->train();
        double lossSum = 0;
        for (size_t start = 0; start < order.size(); start += static_cast<size_t>(options.batchSize)) {
            const std::vector<size_t> batch(order.begin() + static_cast<long>(start),
                                            order.begin() + static_cast<long>(std::min(order.size(), start + options.batchSize)));
            lossSum += clippedStep(optimizer, net->parameters(),
                                   warmCosineRate(options.learningRate, step, steps, warmUpSteps),
                                   [&] { return finderLoss(net, examples, batch); });
            ++step;
        }
        net->eval();
        log << "epoch " << epoch + 1 << "/" << options.epochs << "  examples " << examples.size() << "  loss "
            << std::fixed << std::setprecision(4) << lossSum / std::max<int64_t>(1, batches) << std::defaultfloat;
        for (const FinderValidationSet& set : validation)
            logFinderScore(log, set.name, scoreFinder(set.views, [&](const cv::Mat& input) { return outputOf(net, input); }));
        log << std::endl;
    }
    // Needed even after the loop: with no epochs the network would still be in training mode, and
    // its outputs would not match an export with the normalisation folded in.
    net->eval();
    TrainedFinder trained;
    trained.network = exportFinderNetwork(net);
    for (const cv::Size& size : checkSizes) {
        trained.checkInputs.push_back(randomCheckInput(size, mixSeed(options.seed, orderStream, static_cast<uint64_t>(size.area()))));
        trained.checkOutputs.push_back(outputOf(net, trained.checkInputs.back()));
    }
    return trained;
}

}  // namespace readout::train
