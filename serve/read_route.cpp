#include "serve/read_route.h"

#include <map>
#include <memory>
#include <string_view>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "host/refuse_unsure.h"
#include "serve/answers.h"
#include "serve/read_request.h"

namespace readout::serve {

namespace {

// A read given to the queue, until it is answered: by its result, or by its deadline.
struct PendingRead {
    explicit PendingRead(boost::asio::io_context& loop) : deadline(loop) {}

    boost::asio::steady_timer deadline;
    std::shared_ptr<ReadJob> job;
    ReadRequest read;
    Respond respond;
    Clock::time_point arrived;
    bool answered = false;
};

Answer resultAnswer(Service& service, const ReadResult& result, const PendingRead& pending) {
    const int status = statusOfRead(result, pending.job->image);
    if (status != 200) return errorAnswer(status, result.outcome.message);
    countImageRead(service.metrics, pending.job->engine);
    const host::Outcome shown = host::refuseUnsure(result.outcome, pending.read.minConfidence);
    return jsonAnswer(200, readAnswer(shown, pending.job->engine, pending.read.all));
}

// Answers once, with the result, or with none when the deadline came first. The worker may be stopped for
// reading too long just before the request would have been answered as late.
void finish(Service& service, PendingRead& pending, const ReadResult* result) {
    if (pending.answered) return;
    pending.answered = true;
    pending.deadline.cancel();
    const bool late = !result || result->overTime;
    const Answer answer = late ? errorAnswer(503, "not read within the time limit of " +
                                                      secondsText(service.options.timeLimitSeconds))
                               : resultAnswer(service, *result, pending);
    countReadLatency(service.metrics, std::chrono::duration<double>(Clock::now() - pending.arrived).count());
    pending.respond(answer);
}

}  // namespace

void answerRead(Service& service, Request request, Respond respond) {
    auto pending = std::make_shared<PendingRead>(service.loop);
    pending->arrived = Clock::now();
    const std::string problem = parseReadQuery(request.query, service.options.engine, service.workers.served, pending->read);
    if (!problem.empty()) return respond(errorAnswer(400, problem));
    auto job = std::make_shared<ReadJob>();
    std::map<std::string, std::string_view> fields;
    if (!formFields(request, fields)) return respond(errorAnswer(400, notTheFormMessage));
    job->image = takeImage(request, fields);
    if (job->image.empty()) {
        return respond(errorAnswer(400, noImageMessage));
    }
    job->engine = pending->read.engine;
    job->deadline = pending->arrived + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(service.options.timeLimitSeconds));
    if (service.workers.alive == 0) return respond(errorAnswer(503, "no worker process is ready to read"));
    pending->job = job;
    pending->respond = std::move(respond);
    // The job holds its request weakly: a request answered as late lets go of it, whatever the worker does.
    job->done = [&service, waiting = std::weak_ptr<PendingRead>(pending)](ReadResult result) {
        boost::asio::post(service.loop, [&service, waiting, result = std::move(result)] {
            if (const auto still = waiting.lock()) finish(service, *still, &result);
        });
    };
    if (!service.queue.offer(job)) {
        Answer busy = errorAnswer(503, "every worker is busy and the queue is full; try again");
        busy.fields.emplace_back("Retry-After", "1");
        return pending->respond(std::move(busy));
    }
    pending->deadline.expires_at(job->deadline);
    pending->deadline.async_wait([&service, pending](const boost::system::error_code& error) {
        if (!error) finish(service, *pending, nullptr);
    });
}

}  // namespace readout::serve
