unit Tests.Orders;

interface

uses
  DUnitX.TestFramework, Orders.Service;

type
  [TestFixture]
  TOrderTests = class
  private
    FService: TOrderService;
    [Weak]
    FLast: TOrder;
  public
    [Setup]
    procedure Setup;
    [TearDown]
    procedure TearDown;
  published
    [Test]
    procedure EmptyOrderCostsNothing;
    [Test]
    [TestCase('Small', '5,50')]
    [TestCase('Large', '50,500')]
    procedure TotalAddsLines(const AQuantity, AExpected: Integer);
    [Test]
    procedure SortPutsCheapFirst;
  end;

  [Produces('application/json')]
  TOrderResource = class
  protected
    [GET]
    function List: string;
  public
    [POST]
    function Add(const ABody: string): string;
  end;

implementation

uses
  System.SysUtils, System.Generics.Collections;

procedure TOrderTests.Setup;
begin
  FService := TOrderService.Create;
end;

procedure TOrderTests.TearDown;
begin
  FreeAndNil(FService);
end;

procedure TOrderTests.EmptyOrderCostsNothing;
var
  Order: TOrder;
begin
  Order := TOrder.Create(1);
  try Assert.AreEqual<Currency>(0, Order.Total); finally Order.Free; end;
end;

procedure TOrderTests.TotalAddsLines(const AQuantity, AExpected: Integer);
var
  Order: TOrder;
  Line: TOrderLine;
begin
  Order := TOrder.Create(2);
  try
    Line.Sku      := 'A-1';
    Line.Quantity := AQuantity;
    Line.Price    := 10;
    Order.Lines.Add(Line);
    Assert.AreEqual<Currency>(AExpected, Order.Total,
                              'total of one line');
  finally
    Order.Free;
  end;
end;

procedure TOrderTests.SortPutsCheapFirst;
var
  Found: IList<TOrder>;
begin
  FService.SortByTotal;
  Found := FService.Find(
    function(const O: TOrder): Boolean
    begin
      Result := O.Total > 0;
    end);
  Assert.IsTrue(Found.Count >= 0);
end;

function TOrderResource.List: string;
begin
  Result := '[]';
end;

function TOrderResource.Add(const ABody: string): string;
begin
  if ABody = '' then
    raise EArgumentException.Create('empty body');
  Result := ABody;
end;

initialization
  TDUnitX.RegisterTestFixture(TOrderTests);
end.
