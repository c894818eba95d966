/*
 * Makes the labelled rows for training, rendered ones and ones cut from real photos, in parallel.
 * Each row gets a random stream seeded from its own index and is written to its own slot, so the
 * result depends neither on the number of threads nor on their timing. Real rows first draw a
 * source, then a field within it, and are augmented before being turned into network input.
 */
#include "epoch_rows.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "augment_row.h"
#include "background_rows.h"
#include "random_source.h"
#include "row_input.h"
#include "rows/render_row.h"
#include "scene_batch.h"

namespace readout::train {

namespace {

constexpr double backgroundShare = 0.08;  // of the real rows: a part of the photo with no digits

// Each source is drawn as often as the square root of its fields: the rowing monitor's five fields a photo do not
// drown the meters' one.
struct SourceDraw {
    std::vector<std::vector<size_t>> fieldsOf;  // by source
    std::vector<double> upTo;                   // the sources' summed shares
};

// Sources of 100 and 25 fields weigh 10 and 5, so upTo becomes about 0.67 and 1 and the larger is
// drawn two times in three, not four in five. Needs at least one field, or the sum it divides by
// is zero.
SourceDraw sourceDraw(const std::vector<RealField>& fields) {
    std::map<std::string, std::vector<size_t>> bySource;
    for (size_t i = 0; i < fields.size(); ++i) bySource[fields[i].source].push_back(i);
    SourceDraw draw;
    double sum = 0;
    for (auto& [source, indices] : bySource) {
        sum += std::sqrt(static_cast<double>(indices.size()));
        draw.upTo.push_back(sum);
        draw.fieldsOf.push_back(std::move(indices));
    }
    for (double& share : draw.upTo) share /= sum;
    return draw;
}

size_t drawField(const SourceDraw& draw, RandomSource& random) {
    const double at = random.uniform(0.0, 1.0);
    // The first summed share above the drawn value marks the source, so each is hit in proportion
    // to its own part of the range.
    const auto past = std::upper_bound(draw.upTo.begin(), draw.upTo.end(), at);
    const size_t source = std::min(draw.upTo.size() - 1, static_cast<size_t>(past - draw.upTo.begin()));
    return random.pick(draw.fieldsOf[source]);
}

}  // namespace

LabelledRow labelled(const RowSample& sample) {
    return {reader::rowInput(sample.image), sample.text, sample.pointsLabelled};
}

std::vector<LabelledRow> renderedRows(int count, uint64_t seed, uint64_t stream, uint64_t first, int threads) {
    std::vector<LabelledRow> rows(static_cast<size_t>(count));
    // Counting on from first lets a later call continue the stream: 100 rows from 0 and then from
    // 100 use different seeds.
    forEachIndex(0, count, threads, [&](int i, int) {
        rows[static_cast<size_t>(i)] = labelled(renderRow(mixSeed(seed, stream, first + static_cast<uint64_t>(i))));
    });
    return rows;
}

std::vector<LabelledRow> realRows(const RealPhotoSet& photos, const std::vector<RealField>& fields, int count,
                                  uint64_t seed, uint64_t stream, uint64_t first, int threads) {
    std::vector<LabelledRow> rows;
    // Without fields the result is empty whatever count asks for.
    if (fields.empty()) return rows;
    rows.resize(static_cast<size_t>(count));
    const SourceDraw draw = sourceDraw(fields);
    forEachIndex(0, count, threads, [&](int i, int) {
        RandomSource random(mixSeed(seed, stream, first + static_cast<uint64_t>(i)));
        const RealField& field = fields[drawField(draw, random)];
        const cv::Mat& photo = photos.images.at(field.path);
        RowSample sample;
        if (random.chance(backgroundShare)) sample.image = cutBackgroundRow(photo, photos.digitBoxes.at(field.path), random);
        // Also the fallback when no clear background was found, so the background share is an
        // upper bound on average.
        if (sample.image.empty()) sample = cutRealField(photo, field, random);
        sample.image = augmentRealRow(sample.image, random);
        rows[static_cast<size_t>(i)] = labelled(sample);
    });
    return rows;
}

}  // namespace readout::train
