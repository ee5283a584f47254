#pragma once

#include <memory>

#include "object/ObjectOrderTask.h"

// Lowers the blend parameter by step per run from base; finishes after frames runs without forcing 0.
class OrderTransparency : public ObjectOrderTask
{
  public:
    OrderTransparency(int stepPerRun, int start, int runs);
    bool run(const std::shared_ptr<Object>& object) override;

    int step;
    int base;
    int frames;
    int counter = 0;
};

// Raises the blend parameter by step per run from base; the last of frames runs sets it to 255.
class OrderAppear : public ObjectOrderTask
{
  public:
    // The blend parameter of a fully shown object.
    static constexpr int kOpaque = 255;

    OrderAppear(int stepPerRun, int start, int runs);
    bool run(const std::shared_ptr<Object>& object) override;

    int step;
    int base;
    int frames;
    int counter = 0;
};
