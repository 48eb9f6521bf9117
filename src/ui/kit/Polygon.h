#pragma once

#include <QtGlobal>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// A closed ring of integer points on the y-down drawing surface, with the plane geometry the
// dormant list controls build on. Points are numbered from 1; `Points` keeps the layout the
// polygon fill of the drawing code takes: element 0 is a placeholder, point k sits at 2k-1, 2k.
// Out-of-range element access raises OutOfBoundsException, a missing polygon NilObjectException.
// Operations that would turn a non-finite or out-of-range value into a coordinate leave the
// polygon as it was.
class Polygon
{
public:
  Polygon() = default;
  virtual ~Polygon() = default;
  Polygon(const Polygon&) = delete;
  Polygon& operator=(const Polygon&) = delete;

  std::vector<qint64> Points{0};
  // Rows 1 and 2 are the work lines (columns 1-4: start x, start y, end x, end y); row 0 takes
  // their meeting point in columns 1 and 2.
  std::array<std::array<double, 5>, 3> Line{};

  // Contents and measures.
  virtual qint64 NumberOfPoints() const;
  virtual qint64 XCenter() const;
  virtual qint64 YCenter() const;
  virtual qint64 RightEdge() const;
  virtual qint64 LeftEdge() const;
  virtual qint64 BottomEdge() const;
  virtual qint64 TopEdge() const;
  virtual void AddPoint(qint64 x, qint64 y);
  virtual void RemovePoint(qint64 point);
  virtual void InsertPoint(qint64 point, qint64 x, qint64 y);
  virtual void ClearPoints();
  virtual std::shared_ptr<Polygon> Copy() const;

  // Walking the ring.
  virtual qint64 NextPointAfter(qint64 point) const;
  virtual qint64 PointBefore(qint64 point) const;
  virtual qint64 StepPointsAway(qint64 point, qint64 steps) const;

  // Reordering.
  virtual void SwapPoints(qint64 a, qint64 b);
  virtual void IterateBackward();
  virtual void IterateForward();
  virtual void FlipRange(qint64 first, qint64 span);

  // Transforms.
  virtual void MoveBy(qint64 dx, qint64 dy);
  virtual void FlipHorizontal();
  virtual void FlipVertical();
  virtual void Scale(double horizontalPercent, double verticalPercent);
  virtual void Skew(double horizontalPercent, double verticalPercent);
  virtual void RotateAroundCenter(double degrees);
  virtual void RotateAround(qint64 x, qint64 y, double degrees);

  // Measures against points.
  virtual double AngleFromCenter(qint64 point) const;
  virtual double Ascent(qint64 point) const;
  virtual double HypoAscent(qint64 point) const;
  virtual qint64 ClosestPointTo(qint64 x, qint64 y) const;
  virtual double DistanceToPoint(qint64 point, qint64 x, qint64 y) const;

  // Work lines and containment.
  virtual bool LinesIntersect() const;
  virtual void getIntersection();
  virtual void ShiftLine(qint64 line, qint64 distance);
  virtual bool IsWithin(qint64 x, qint64 y) const;

  // Rebuilding the point list.
  virtual void Carve(qint64 distance);
  virtual void RemoveRange(qint64 start, qint64 count);
  virtual void InsertRange(qint64 start, qint64 count, qint64 x, qint64 y);
  virtual void ClearArtefacts();

  // Orientation and area.
  virtual bool Clockwise() const;
  virtual double Area() const;

  // Two polygons; `other` may be this polygon itself.
  virtual std::shared_ptr<Polygon> ReturnJointEdgeWith(const Polygon* other) const;
  virtual bool MergeWith(const Polygon* other);
  virtual void InsertPolygon(const Polygon* other, qint64 after, bool reverse);

protected:
  virtual void IteratePoints(qint64 steps);

private:
  struct Point
  {
    qint64 x = 0;
    qint64 y = 0;
    bool operator==(const Point&) const = default;
  };
  struct JointEdge
  {
    qint64 start = 0;     // P1 in this polygon
    qint64 otherEnd = 0;  // Pr in the other polygon
    qint64 length = 0;    // r
  };

  qint64 element(qint64 index) const;
  void setElement(qint64 index, qint64 value);
  Point point(qint64 number) const;
  void setPoint(qint64 number, Point p);
  std::vector<Point> pointList() const;
  void setPointList(const std::vector<Point>& points);
  qint64 normalisedStart(qint64 start) const;
  bool transformAll(const std::vector<std::optional<Point>>& moved);
  std::optional<JointEdge> jointEdge(const Polygon& other) const;
};
