/*
 * Tests the reference count that IPtr keeps on TInterfacedObject. IInterface is inherited
 * virtually, so one count serves every interface an object has. Make constructs the object and
 * calls AfterConstruction. As queries for another interface and returns null when the object lacks
 * it. Detach and Adopt hand over a reference without changing the count. TryAddRef fails once the
 * count has reached zero. TInertInterfacedObject never frees anything.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Interfaces.h"

namespace vx {
namespace {

class IShape : public virtual IInterface {
 public:
  virtual int Corners() const = 0;
};

class IColoured : public virtual IInterface {
 public:
  virtual int Colour() const = 0;
};

// Counts its live instances; hands itself out from its constructor.
class Square final : public TInterfacedObject, public virtual IShape, public virtual IColoured {
 public:
  // Counts live instances through the caller's int. With handOut given, it takes and drops a
  // reference to itself while it is still being constructed.
  explicit Square(int& live, IPtr<IShape>* handOut = nullptr) : live_(live) {
    ++live_;
    if (handOut != nullptr) {
      *handOut = IPtr<IShape>(this);
      handOut->Reset();  // must not free the object under construction
    }
  }
  ~Square() override { --live_; }
  void AfterConstruction() override { constructed = true; }
  int Corners() const override { return 4; }
  int Colour() const override { return 7; }
  bool constructed = false;

 private:
  int& live_;
};

TEST(Interfaces, TheLastReleaseFreesTheObjectWhateverInterfaceHoldsIt) {
  int live = 0;
  IPtr<Square> square = Make<Square>(live);
  EXPECT_EQ(live, 1);
  EXPECT_TRUE(square->constructed);
  EXPECT_EQ(square->RefCount(), 1);

  IPtr<IShape> shape = square;
  IPtr<IColoured> coloured = shape.As<IColoured>();
  ASSERT_TRUE(coloured);
  EXPECT_EQ(coloured->Colour(), 7);
  // square, shape and coloured each hold a reference, which makes 3.
  EXPECT_EQ(square->RefCount(), 3);

  square.Reset();
  shape = nullptr;
  // coloured still holds a reference, so the object is still alive.
  EXPECT_EQ(live, 1);
  coloured.Reset();
  EXPECT_EQ(live, 0);
}

TEST(Interfaces, AnObjectMayHandItselfOutWhileItIsConstructed) {
  int live = 0;
  IPtr<IShape> handOut;
  const IPtr<Square> square = Make<Square>(live, &handOut);
  EXPECT_EQ(live, 1);
  // Taking and dropping a reference during construction neither freed the object nor left an extra
  // reference behind.
  EXPECT_EQ(square->RefCount(), 1);
}

TEST(Interfaces, QueriesAnswerNullForInterfacesNotImplemented) {
  class Plain final : public TInterfacedObject, public virtual IShape {
   public:
    int Corners() const override { return 0; }
  };
  const IPtr<IShape> plain = Make<Plain>();
  EXPECT_FALSE(plain.As<IColoured>());
  EXPECT_FALSE(IPtr<IShape>().As<IColoured>());
}

TEST(Interfaces, CopiesMovesAndDetachesKeepTheCountRight) {
  int live = 0;
  IPtr<Square> a = Make<Square>(live);
  IPtr<Square> b = a;
  IPtr<Square> c = std::move(b);
  EXPECT_FALSE(b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(a->RefCount(), 2);
  // Detach hands over c's reference without decrementing, so the count stays 2. Adopt takes it
  // over without incrementing, so two Resets free the object.
  Square* raw = c.Detach();
  EXPECT_EQ(raw->RefCount(), 2);
  IPtr<Square> adopted = IPtr<Square>::Adopt(raw);
  a.Reset();
  EXPECT_EQ(live, 1);
  adopted.Reset();
  EXPECT_EQ(live, 0);
}

TEST(Interfaces, TryAddRefRefusesAnObjectWhoseCountReachedZero) {
  class Watched final : public TInterfacedObject {
   public:
    explicit Watched(bool& tried) : tried_(tried) {}

   protected:
    // Runs once the count has reached zero, so the TryAddRef here has to fail before the object
    // deletes itself.
    void LastReleased() noexcept override {
      tried_ = TryAddRef();
      delete this;
    }

   private:
    bool& tried_;
  };
  // Starts true, so reading false afterwards proves TryAddRef ran and failed.
  bool tried = true;
  IPtr<Watched> watched = Make<Watched>(tried);
  // Succeeds on a live object and raises the count to 2; the Release right after balances it.
  EXPECT_TRUE(watched->TryAddRef());
  watched->Release();
  watched.Reset();
  EXPECT_FALSE(tried);
}

TEST(Interfaces, AnInertCountFreesNothing) {
  class Pin final : public TInertInterfacedObject, public virtual IShape {
   public:
    int Corners() const override { return 2; }
  };
  // Lives on the stack, and the IPtr copies leaving scope do not free it.
  Pin pin;
  {
    IPtr<IShape> a(&pin);
    IPtr<IShape> b = a;
  }
  EXPECT_EQ(pin.Corners(), 2);
}

}  // namespace
}  // namespace vx
