;;; lsp_emacs.el --- formats one file through zol-lsp with Emacs and eglot  -*- lexical-binding: t -*-

;; Emacs in batch mode does what its start-up does for a user (activates
;; the installed packages, loads ~/.emacs.d/init.el, which holds the
;; README's set-up), opens one file, formats it through zol-lsp as a user
;; would and saves it. Driven by lsp_emacs_test.cpp through the environment:
;;   ZOL_FILE     the file to open
;;   ZOL_CHANGE   optional "OLD/NEW": every OLD in the buffer becomes NEW
;;                before formatting (eglot sends the change incrementally)
;;   ZOL_HOW      "save": the save formats (the set-up's before-save-hook);
;;                "buffer": M-x eglot-format-buffer, then a save that does
;;                not format; "FIRST,LAST" (1-based lines): those lines are
;;                formatted as a region, then a save that does not format
;;   ZOL_STYLE    optional: the layout the client's settings name (sent as
;;                the zol section of eglot's workspace configuration)
;;   ZOL_REPORT   a file that gets the major mode, the seconds the format
;;                took, and "exit STATUS" of the server once it was shut
;;                down; or what went wrong

(require 'subr-x)

(defun zol-finish (lines status)
  "Write LINES to the report and leave Emacs with STATUS."
  (with-temp-file (getenv "ZOL_REPORT")
    (dolist (line lines) (insert line "\n")))
  (kill-emacs status))

(defun zol-wait (seconds what ready)
  "Wait up to SECONDS for READY to return non-nil, else fail naming WHAT."
  (let ((deadline (+ (float-time) seconds)))
    (while (not (funcall ready))
      (when (> (float-time) deadline) (zol-finish (list what) 3))
      (accept-process-output nil 0.01))))

(defun zol-format (how)
  "Format the current buffer as HOW says, and save it."
  (cond
   ((equal how "save") (save-buffer))
   ((equal how "buffer")
    (eglot-format-buffer)
    (let ((before-save-hook nil)) (save-buffer)))
   ((string-match "\\`\\([0-9]+\\),\\([0-9]+\\)\\'" how)
    (let ((first (string-to-number (match-string 1 how)))
          (last (string-to-number (match-string 2 how))))
      (eglot-format (progn (goto-char (point-min)) (forward-line (1- first)) (point))
                    (progn (goto-char (point-min)) (forward-line (1- last))
                           (line-end-position))))
    (let ((before-save-hook nil)) (save-buffer)))
   (t (zol-finish (list (concat "unknown ZOL_HOW: " how)) 2))))

(condition-case failure
    (progn
      (package-activate-all)
      (load (expand-file-name "~/.emacs.d/init.el") nil t)
      (let ((style (or (getenv "ZOL_STYLE") "")))
        (unless (string-empty-p style)
          (setq-default eglot-workspace-configuration (list :zol (list :style style)))))
      (find-file (getenv "ZOL_FILE"))
      ;; eglot-ensure connects after the command that opened the file.
      (run-hooks 'post-command-hook)
      (zol-wait 20 "eglot did not connect" #'eglot-current-server)
      (let ((change (or (getenv "ZOL_CHANGE") "")))
        (when (string-match "\\`\\(.*?\\)/\\(.*\\)\\'" change)
          (let ((old (match-string 1 change))
                (new (match-string 2 change)))
            (goto-char (point-min))
            (while (search-forward old nil t) (replace-match new t t)))))
      (let ((mode (symbol-name major-mode))
            (start (float-time)))
        (zol-format (getenv "ZOL_HOW"))
        (let* ((seconds (- (float-time) start))
               (server (eglot-current-server))
               (process (jsonrpc--process server)))
          ;; The protocol's own ending, so that the server's exit status
          ;; tells whether it ended well.
          (jsonrpc-request server :shutdown nil)
          (jsonrpc-notify server :exit nil)
          (zol-wait 20 "the server did not exit" (lambda () (not (process-live-p process))))
          (zol-finish (list (concat "mode " mode)
                            (format "seconds %.3f" seconds)
                            (format "exit %d" (process-exit-status process)))
                      0))))
  (error (zol-finish (list (format "error %S" failure)) 4)))

;;; lsp_emacs.el ends here
