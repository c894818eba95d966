/*
 * Trains the row network with CTC, measures how exactly held-out rows are read, and exports the
 * network with reference scores. Each epoch's rows are grouped into batches of similar width,
 * padded, and passed through the network and the loss, one optimiser step per batch; the network
 * then goes into eval mode to read the validation rows. The measures take the scores from a
 * function, so they serve this network and its export alike. One random generator runs through all
 * epochs, so the batches of an epoch depend on the epochs before it.
 */
#include "train_recogniser.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numeric>

#include "ctc_decode.h"
#include "clipped_step.h"
#include "conv_stages.h"
#include "export_check.h"
#include "learning_rate.h"
#include "random_source.h"
#include "row_alphabet.h"
#include "row_input.h"
#include "row_network.h"

namespace readout::train {

namespace {

constexpr double weightDecay = 1e-4;
constexpr float maskedScore = -1e4f;  // a class left out of a row's loss
// Multiples of the column stride of 4, so that no input column is left over: 16 gives 4 output
// columns, 212 gives 53.
constexpr int checkWidths[] = {16, 64, 128, 212};
constexpr uint64_t orderStream = 41;

std::string withoutPoints(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '.') out += c;
    return out;
}

// The rows of a batch side by side, padded with 0 (as rowInput pads) to the widest.
torch::Tensor inputsOf(const std::vector<LabelledRow>& rows, const std::vector<size_t>& batch) {
    int width = 0;
    for (size_t i : batch) width = std::max(width, rows[i].input.cols);
    // Needs a batch of at least one row, and rows of one height, which is taken from the first.
    torch::Tensor inputs = torch::zeros({static_cast<int64_t>(batch.size()), 1, rows[batch[0]].input.rows, width});
    for (size_t b = 0; b < batch.size(); ++b) {
        const cv::Mat& input = rows[batch[b]].input;
        // from_blob borrows the Mat's memory and reads it as continuous floats; copy_ then moves
        // the values into the batch, so nothing refers to the row afterwards.
        torch::Tensor image = torch::from_blob(const_cast<float*>(input.ptr<float>()), {input.rows, input.cols});
        inputs[static_cast<int64_t>(b)][0].narrow(1, 0, input.cols).copy_(image);
    }
    return inputs;
}

// Mean CTC loss of a batch. The targets of all rows are laid end to end in one list, which
// targetLengths cuts up again, and inputLengths says how many columns of each row to read.
torch::Tensor ctcLoss(RowNet& net, const std::vector<LabelledRow>& rows, const std::vector<size_t>& batch) {
    torch::Tensor scores = net->forward(inputsOf(rows, batch)).squeeze(2);  // batch x classes x columns
    std::vector<int64_t> targets, targetLengths, inputLengths;
    torch::Tensor mask = torch::zeros({static_cast<int64_t>(batch.size()), reader::rowClassCount, 1});
    for (size_t b = 0; b < batch.size(); ++b) {
        const LabelledRow& row = rows[batch[b]];
        // A row without labelled points loses them from its target as well as from its scores:
        // "12.5" is trained as "125" with the point masked.
        const std::string text = row.pointsLabelled ? row.text : withoutPoints(row.text);
        for (char c : text) targets.push_back(reader::classOfSymbol(c));
        targetLengths.push_back(static_cast<int64_t>(text.size()));
        // Counts the row's own columns and not the padding: a row 100 wide in a batch padded to
        // 128 has 25 of the 32 columns.
        inputLengths.push_back(row.input.cols / reader::rowColumnStride);
        if (!row.pointsLabelled) mask[static_cast<int64_t>(b)][reader::classOfSymbol('.')][0] = maskedScore;
    }
    // The mask goes on before the softmax, so the remaining classes of a masked row still sum to
    // one.
    const torch::Tensor logProbabilities = torch::log_softmax(scores + mask, 1).permute({2, 0, 1});  // T x N x C
    // An empty list gets one placeholder that narrow cuts off again, so a batch of empty texts
    // still has a one-dimensional target tensor, of length 0.
    const torch::Tensor targetTensor = torch::tensor(targets.empty() ? std::vector<int64_t>{0} : targets, torch::kInt64)
                                           .narrow(0, 0, static_cast<int64_t>(targets.size()));
    // The last argument zeroes infinite losses, which arise when a text cannot fit its columns: 5
    // symbols in a row 16 wide, with its 4 columns, would otherwise make the whole batch's loss
    // infinite.
    return torch::ctc_loss(logProbabilities, targetTensor, inputLengths, targetLengths, reader::blankClass,
                           at::Reduction::Mean, true);
}

// Batches of rows of about the same width, so that little padding is needed; random draws which rows go together
// and the batches' order.
std::vector<std::vector<size_t>> batchesOf(const std::vector<LabelledRow>& rows, int batchSize, RandomSource& random) {
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    shuffle(order, random);
    // The sort is stable, so rows of equal width keep the shuffled order and meet different
    // partners each epoch. The second shuffle, of the batches, keeps an epoch from running from
    // narrow to wide.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rows[a].input.cols < rows[b].input.cols; });
    std::vector<std::vector<size_t>> batches;
    for (size_t start = 0; start < order.size(); start += static_cast<size_t>(batchSize))
        batches.emplace_back(order.begin() + static_cast<long>(start),
                             order.begin() + static_cast<long>(std::min(order.size(), start + static_cast<size_t>(batchSize))));
    shuffle(batches, random);
    return batches;
}

// Expects the network in eval mode; in training mode batch normalisation would use this one row's
// statistics. The result is cloned because p's memory goes with the tensor.
cv::Mat probabilitiesOf(RowNet& net, const cv::Mat& input) {
    torch::NoGradGuard noGrad;
    torch::Tensor x = torch::from_blob(const_cast<float*>(input.ptr<float>()), {1, 1, input.rows, input.cols});
    const torch::Tensor p = torch::softmax(net->forward(x), 1).squeeze(0).squeeze(1).contiguous();  // classes x columns
    return cv::Mat(static_cast<int>(p.size(0)), static_cast<int>(p.size(1)), CV_32F, p.data_ptr<float>()).clone();
}

}  // namespace

namespace {

struct RowVerdict {
    float confidence;
    bool exact;
};

std::vector<RowVerdict> verdictsOf(const std::vector<LabelledRow>& rows,
                                   const std::function<cv::Mat(const cv::Mat&)>& scoresOf) {
    std::vector<RowVerdict> verdicts;
    for (const LabelledRow& row : rows) {
        const cv::Mat scores = scoresOf(row.input);
        const std::vector<reader::DecodedChar> chars = reader::numberOf(reader::decodeGreedy(scores));
        const std::string read = reader::textOf(chars);
        const bool exact = row.pointsLabelled ? read == row.text : withoutPoints(read) == withoutPoints(row.text);
        verdicts.push_back({reader::confidenceOf(chars, reader::missedChance(scores, chars)), exact});
    }
    return verdicts;
}

}  // namespace

double exactShare(const std::vector<LabelledRow>& rows, const std::function<cv::Mat(const cv::Mat&)>& scoresOf) {
    if (rows.empty()) return 0.0;
    size_t right = 0;
    for (const RowVerdict& verdict : verdictsOf(rows, scoresOf)) right += verdict.exact;
    return static_cast<double>(right) / static_cast<double>(rows.size());
}

std::vector<CoveragePoint> exactAtCoverage(const std::vector<LabelledRow>& rows,
                                           const std::function<cv::Mat(const cv::Mat&)>& scoresOf,
                                           const std::vector<double>& answered) {
    std::vector<RowVerdict> verdicts = verdictsOf(rows, scoresOf);
    std::stable_sort(verdicts.begin(), verdicts.end(),
                     [](const RowVerdict& a, const RowVerdict& b) { return a.confidence > b.confidence; });
    std::vector<CoveragePoint> points;
    for (double share : answered) {
        // Rounded up to whole rows, so the share reached can exceed the one asked for: 0.95 of 10
        // rows keeps all 10, and the point reports 1.0 answered.
        const size_t kept = std::min(verdicts.size(), static_cast<size_t>(std::ceil(share * verdicts.size())));
        // No rows, or a share of 0, would index before the first verdict and divide by zero below.
        if (kept == 0) continue;
        size_t right = 0;
        for (size_t i = 0; i < kept; ++i) right += verdicts[i].exact;
        points.push_back({static_cast<double>(kept) / verdicts.size(), verdicts[kept - 1].confidence,
                          static_cast<double>(right) / kept});
    }
    return points;
}

TrainedRecogniser trainRecogniser(const EpochRows& epochRows, const std::vector<ValidationSet>& validation,
                                  const RecogniserOptions& options, std::ostream& log, RowNet start,
                                  const std::function<void()>& stepDone) {
    torch::set_num_threads(options.threads);
    // Has to come before RowNet is built, since the initial weights are drawn from this generator.
    torch::manual_seed(options.seed);
    RandomSource random(mixSeed(options.seed, orderStream, 0));
    const bool started = !start.is_empty();
    // RowNet is a shared handle, so a given start is trained in place and the caller's network
    // changes with it.
    RowNet net = started ? start : RowNet();
    torch::optim::Adam optimizer(net->parameters(),
                                 torch::optim::AdamOptions(options.learningRate).weight_decay(weightDecay));
    int64_t step = 0, steps = 0;
    for (int epoch = 0; epoch < options.epochs; ++epoch) {
        const std::vector<LabelledRow> rows = epochRows(epoch);
        const std::vector<std::vector<size_t>> batches = batchesOf(rows, options.batchSize, random);
        // The schedule's length is fixed from the first epoch's batches: 40000 rows in batches of
        // 48 make 834 batches, or 6672 steps over 8 epochs. Later epochs should therefore bring
        // about as many rows.
        if (steps == 0) steps = static_cast<int64_t>(batches.size()) * options.epochs;
        net->train();
        // Has to follow train(), which puts every submodule back into training mode at each epoch.
        if (started) holdNormalisation(net->features);
        double lossSum = 0;
        for (const std::vector<size_t>& batch : batches) {
            lossSum += clippedStep(optimizer, net->parameters(),
                                   warmCosineRate(options.learningRate, step, steps, options.warmUpSteps),
                                   [&] { return ctcLoss(net, rows, batch); });
            ++step;
            if (stepDone) stepDone();
        }
        net->eval();
        log << "epoch " << epoch + 1 << "/" << options.epochs << "  rows " << rows.size() << "  loss " << std::fixed
            << std::setprecision(4) << lossSum / std::max<size_t>(1, batches.size());
        for (const ValidationSet& set : validation)
            log << "  " << set.name << " exact "
                << exactShare(set.rows, [&](const cv::Mat& input) { return probabilitiesOf(net, input); });
        log << std::endl;
    }
    // Needed even though each epoch ends in eval mode: with no epochs the loop never sets it.
    net->eval();
    TrainedRecogniser trained;
    trained.network = exportRowNetwork(net);
    for (int width : checkWidths) {
        trained.checkInputs.push_back(randomCheckInput({width, reader::rowHeight}, mixSeed(options.seed, orderStream, static_cast<uint64_t>(width))));
        trained.checkScores.push_back(probabilitiesOf(net, trained.checkInputs.back()));
    }
    return trained;
}

}  // namespace readout::train
