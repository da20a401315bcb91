-- Formats one file through zol-lsp with Neovim's built-in client, as a user's
-- set-up does, and writes it. Driven by lsp_neovim_test.cpp through the
-- environment:
--   ZOL_LSP      the server program
--   ZOL_FILE     the file to open
--   ZOL_CHANGE   optional "OLD/NEW": every OLD in the buffer becomes NEW
--                before formatting (Neovim sends the change incrementally)
--   ZOL_RANGE    optional "FIRST,LAST" (1-based lines): format only those, else
--                the whole file is formatted on save (BufWritePre)
--   ZOL_STYLE    optional: the layout the client's settings name
--   ZOL_REPORT   a file that gets one line: "exit STATUS" of the server once
--                the client has stopped it, or what went wrong
local function env(name) return os.getenv(name) or '' end

local function finish(message, status)
  local out = io.open(env('ZOL_REPORT'), 'w')
  out:write(message, '\n')
  out:close()
  vim.cmd(status == 0 and 'qall!' or ('cquit ' .. status))
end

vim.cmd('edit ' .. vim.fn.fnameescape(env('ZOL_FILE')))
local server_status
local client_id = vim.lsp.start_client({
  name = 'zol-lsp',
  cmd = { env('ZOL_LSP') },
  root_dir = vim.fn.expand('%:p:h'),
  init_options = env('ZOL_STYLE') ~= '' and { style = env('ZOL_STYLE') } or nil,
  on_exit = function(code) server_status = code end,
})
if not client_id then finish('the client did not start', 2) end
vim.lsp.buf_attach_client(0, client_id)
local client = vim.lsp.get_client_by_id(client_id)
if not vim.wait(20000, function() return client.initialized end, 10) then
  finish('no answer to initialize', 3)
end

local change = env('ZOL_CHANGE')
if change ~= '' then
  local old, new = change:match('^(.-)/(.*)$')
  vim.cmd('%s/\\V' .. vim.fn.escape(old, '/\\') .. '/' .. vim.fn.escape(new, '/\\&~') .. '/g')
end

local range = env('ZOL_RANGE')
if range ~= '' then
  local first, last = range:match('^(%d+),(%d+)$')
  local tick = vim.b.changedtick
  vim.lsp.buf.range_formatting({}, { tonumber(first), 0 }, { tonumber(last), 0 })
  if not vim.wait(20000, function() return vim.b.changedtick ~= tick end, 10) then
    finish('range formatting changed nothing', 4)
  end
  vim.cmd('write')
else
  vim.cmd('autocmd BufWritePre <buffer> lua vim.lsp.buf.formatting_sync(nil, 20000)')
  vim.cmd('write')
end

vim.lsp.stop_client(client_id)
if not vim.wait(20000, function() return server_status ~= nil end, 10) then
  finish('the server did not exit', 5)
end
finish('exit ' .. server_status, 0)
