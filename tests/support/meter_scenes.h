#pragma once

#include <string>

#include <opencv2/core.hpp>

namespace readout::testing {

// A photo of a meter or pump display, drawn: a window of seven-segment digits set in a panel on a cluttered
// surround, with what photos do to it (tilt, slanted or squashed digits, uneven light, blur, noise).
struct MeterScene {
    std::string text = "4072";  // digits and at most one "."
    int digitHeight = 60;       // in the photo's pixels
    double tiltDegrees = 0.0;   // the window turned, as OpenCV turns a rectangle (clockwise on screen)
    double slantDegrees = 0.0;  // the digits' tops lean right
    double squash = 1.0;        // the digits' width multiplied by this
    bool lightDigits = false;   // light segments on a dark window
    int windowGround = 200;
    int ink = 45;
    int surround = 100;
    cv::Size photo = cv::Size(720, 480);
    double shading = 0.0;       // brightness falls by this share from the window's left to its right edge
    double blurSigma = 1.0;
    double noise = 4.0;         // standard deviation of the added noise, grey levels
    bool label = true;          // a printed label with a number of its own below the window
    double ghost = 0.0;         // unlit segments show this share of the ink's contrast
    bool bezel = false;         // a dark frame around the window, close to the digits
    bool caption = false;       // small print inside the window above the digits
    unsigned seed = 1;
};

// A photo the pipeline alone cuts badly: five slanted digits, 40725, 120 pixels high in a window tilted by 9
// degrees, in a 1280 x 720 photo without a label.
MeterScene tiltedFiveDigitPhoto();

// The photo, 8-bit grey.
cv::Mat renderMeterScene(const MeterScene& scene);

// The window's rectangle in the photo.
cv::RotatedRect meterWindow(const MeterScene& scene);

// The digits alone: the levelled window as drawn before it is set into the photo.
cv::Mat renderDigitRow(const MeterScene& scene);

}  // namespace readout::testing
