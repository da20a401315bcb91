unit Orders.Service;

{ Order handling for the shop back end: loading, filtering and pricing
  of orders, with the background jobs that keep the caches warm. }

interface

uses
  System.SysUtils, System.Classes, System.Generics.Collections,
  System.Generics.Defaults, System.Threading;

type
  TOrderState = (osNew, osPaid, osShipped, osCancelled);

  TOrderLine = record
    Sku:      string;
    Quantity: Integer;
    Price:    Currency;
  end;

  TOrder = class
  private
    FId: Integer;
    FState: TOrderState;
    FLines: TList<TOrderLine>;
    class var FCount: Integer;
    FCustomer: string;
  public
    constructor Create(AId: Integer);
    destructor Destroy; override;
    function Total: Currency;
    property Id: Integer read FId;
    property State: TOrderState read FState write FState;
    property Customer: string read FCustomer write FCustomer;
    property Lines: TList<TOrderLine> read FLines;
  end;

  TOrderService = class
  private
    FOrders: TObjectList<TOrder>;
    FOnChange: TProc<TOrder>;
  public
    constructor Create;
    destructor Destroy; override;
    class function Convert<T: record>(const V: T): string;
    function Find(const APredicate: TPredicate<TOrder>): IList<TOrder>;
    procedure SortByTotal;
    procedure RefreshInBackground;
    function Describe(AState: TOrderState): string;
    property OnChange: TProc<TOrder> read FOnChange write FOnChange;
  end;

implementation

const
  StateNames: array[TOrderState] of string = (
    'new',
    'paid',
    'shipped',
    'cancelled');

  Discounts: array[0..3] of Integer = (  0,   5,
                                        10,  15);

{ TOrder }

constructor TOrder.Create(AId: Integer);
begin
  inherited Create;
  FId    := AId;
  FState := osNew;
  FLines := TList<TOrderLine>.Create;
  Inc(FCount);
end;

destructor TOrder.Destroy;
begin
  FLines.Free;
  inherited;
end;

function TOrder.Total: Currency;
var
  Line: TOrderLine;
begin
  Result := 0;
  for Line in FLines do
    Result := Result + Line.Quantity * Line.Price;
end;

{ TOrderService }

constructor TOrderService.Create;
begin
  inherited Create;
  FOrders := TObjectList<TOrder>.Create(True);
end;

destructor TOrderService.Destroy;
begin
  FOrders.Free;
  inherited;
end;

class function TOrderService.Convert<T>(const V: T): string;
begin
  Result := TValue.From<T>(V).ToString;
end;

function TOrderService.Find(const APredicate: TPredicate<TOrder>): IList<TOrder>;
var
  Order: TOrder;
begin
  Result := TCollections.CreateList<TOrder>;
  for Order in FOrders do
    if APredicate(Order) then Result.Add(Order);
end;

procedure TOrderService.SortByTotal;
begin
  FOrders.Sort(TComparer<TOrder>.Construct(
    function(const Left, Right: TOrder):Integer
    begin
      Result := CompareValue(Left.Total, Right.Total);
    end));
end;

procedure TOrderService.RefreshInBackground;
begin
  TTask.Run(procedure
  var
    Order: TOrder;
  begin
    for Order in FOrders do
      if Assigned(FOnChange) then FOnChange(Order);
  end);
end;

function TOrderService.Describe(AState: TOrderState): string;
begin
  case AState of
    osNew:
      begin
        Result := 'waiting for payment';
      end;
    osPaid:
      begin
        Result := 'to be shipped';
      end;
    osShipped: begin Result := 'on its way'; Exit; end;
  else
    begin
      Result := 'closed';
    end;
  end;
end;

function MakeFilter(AMin: Currency): TPredicate<TOrder>;
begin
  Result := function(Order: TOrder):Boolean
    begin
      Result := Order.Total >= AMin;
    end;
end;

function PickLabel(ATotal: Currency): string;
begin
  if ATotal > 1000 then Result := 'large' else
  if ATotal > 100 then Result := 'medium' else
  if ATotal > 10 then Result := 'small' else
  Result := 'tiny';
end;

function ShouldShip(AOrder: TOrder; AForce: Boolean): Boolean;
begin
  if (AOrder.State = osPaid)
    and (AOrder.Lines.Count > 0)
    then Result := True
  else
  if AForce then
    Result := AOrder.State <> osCancelled
  else
    Result := False;
end;

procedure LogOrders(AService: TOrderService);
var
  Order: TOrder;
begin
  for Order in AService.FOrders do
  begin
//    Writeln(Order.Id);
//    Writeln(Order.Customer);
    if Order.State = osNew then begin Order.State := osPaid; Continue; end;
  end;
end;

end.
