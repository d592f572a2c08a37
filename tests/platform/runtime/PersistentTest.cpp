/*
 * Tests the published-property tables of TPersistent. Each class lists its values by name with a
 * getter and setter, and its sub-objects by name, so SetPublished, GetPublished and
 * PublishedObject reach them by a dotted path matched without regard to case, with values
 * converted to and from text. Assign copies values between objects by the names they publish.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/rtl/Exceptions.h"
#include "platform/runtime/Persistent.h"

namespace vx::runtime {
namespace {

class TAxis final : public TPersistent {
 public:
  std::uint32_t Samples() const { return samples_; }
  void SetSamples(std::uint32_t value) { samples_ = value; }
  bool Autoscale() const { return autoscale_; }
  void SetAutoscale(bool value) { autoscale_ = value; }
  bool LabelVisible() const { return label_visible_; }
  void SetLabelVisible(bool value) { label_visible_ = value; }
  void Publish(PropertyTable& table) override {
    // The base class's entries go in first, then this class's own.
    TPersistent::Publish(table);
    table.Add("Samples", this, &TAxis::Samples, &TAxis::SetSamples);
    table.Add("Autoscale", this, &TAxis::Autoscale, &TAxis::SetAutoscale);
    // This is one entry whose name holds a dot, so the path to it is "XAxis.AxisLabel.Visible" and
    // there is no sub-object named AxisLabel.
    table.Add("AxisLabel.Visible", this, &TAxis::LabelVisible, &TAxis::SetLabelVisible);
  }

 private:
  // The rejected and unmatched writes below must leave this default of 256 in place.
  std::uint32_t samples_ = 256;
  bool autoscale_ = true;
  bool label_visible_ = true;
};

class TDisplay final : public TPersistent {
 public:
  TAxis axis;
  double Rate() const { return rate_; }
  void SetRate(double value) { rate_ = value; }
  void Publish(PropertyTable& table) override {
    TPersistent::Publish(table);
    table.Add("Rate", this, &TDisplay::Rate, &TDisplay::SetRate);
    // The entries of axis are reached under the prefix "XAxis.".
    table.AddObject("XAxis", axis);
  }

 private:
  double rate_ = 11025;
};

TEST(Persistent, PublishedPropertiesAreSetAndReadByTheirPath) {
  TDisplay display;
  SetPublished(display, "XAxis.Samples", "4096");
  // Path and value text are both matched without regard to case.
  SetPublished(display, "xaxis.autoscale", "False");
  SetPublished(display, "Rate", "44100");
  EXPECT_EQ(display.axis.Samples(), 4096u);
  EXPECT_FALSE(display.axis.Autoscale());
  EXPECT_EQ(display.Rate(), 44100.0);
  EXPECT_EQ(GetPublished(display, "XAxis.Samples"), "4096");
  EXPECT_EQ(GetPublished(display, "Rate"), "44100");
}

TEST(Persistent, AValueMayCarryADottedNameOfItsOwn) {
  TDisplay display;
  SetPublished(display, "XAxis.AxisLabel.Visible", "False");
  EXPECT_FALSE(display.axis.LabelVisible());
  EXPECT_EQ(GetPublished(display, "xaxis.axislabel.visible"), "False");
  // "XAxis.AxisLabel" is only part of an entry's name, so it names nothing.
  EXPECT_THROW(SetPublished(display, "XAxis.AxisLabel", "False"), EConvertError);
}

TEST(Persistent, SubObjectsAreFoundByTheirPath) {
  TDisplay display;
  EXPECT_EQ(&PublishedObject(display, "XAxis"), &display.axis);
  // Only sub-objects qualify, so a value, an unknown name and the empty path all throw.
  for (const char* path : {"Rate", "XAxis.Samples", "Missing", ""}) {
    EXPECT_THROW(PublishedObject(display, path), EConvertError) << path;
  }
}

// A value entry whose own name holds a dot, as settings grouped under one name are published.
class TCaption final : public TPersistent {
 public:
  std::uint32_t Size() const { return size_; }
  void SetSize(std::uint32_t value) { size_ = value; }
  void Publish(PropertyTable& table) override {
    table.Add("Label.Size", this, &TCaption::Size, &TCaption::SetSize);
  }

 private:
  std::uint32_t size_ = 8;
};

TEST(Persistent, AValueEntryMayCarryADottedName) {
  TCaption caption;
  SetPublished(caption, "Label.Size", "12");
  EXPECT_EQ(caption.Size(), 12u);
  EXPECT_EQ(GetPublished(caption, "label.size"), "12");
}

TEST(Persistent, UnknownPropertiesAndBadValuesAreErrors) {
  TDisplay display;
  // "XAxis" is a sub-object, not a value, and "Rate.Samples" walks into a value as if it held
  // entries.
  for (const char* path : {"Missing", "XAxis", "Rate.Samples", "XAxis.Missing", ""}) {
    EXPECT_THROW(SetPublished(display, path, "1"), EConvertError) << path;
  }
  EXPECT_THROW(SetPublished(display, "XAxis.Samples", "-1"), EConvertError);
  // The rejected text left the old value in place.
  EXPECT_EQ(display.axis.Samples(), 256u);
}

TEST(Persistent, AssignCopiesThePublishedValuesSubObjectsIncluded) {
  TDisplay source;
  source.SetRate(8000);
  source.axis.SetSamples(17);
  source.axis.SetAutoscale(false);
  TDisplay target;
  target.Assign(source);
  EXPECT_EQ(target.Rate(), 8000.0);
  EXPECT_EQ(target.axis.Samples(), 17u);
  EXPECT_FALSE(target.axis.Autoscale());

  TAxis axis;
  // TAxis publishes Samples, Autoscale and AxisLabel.Visible, and TDisplay publishes Rate and
  // XAxis, so no value is copied and Samples keeps its default of 256.
  axis.Assign(source);  // shares no property name with it
  EXPECT_EQ(axis.Samples(), 256u);
}

TEST(Persistent, KnowsItsClassName) {
  EXPECT_EQ(TDisplay().ClassName(), "TDisplay");
}

}  // namespace
}  // namespace vx::runtime
